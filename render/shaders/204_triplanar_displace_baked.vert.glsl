// Tri-planar displacement from the per-vertex bake of stage 203: the
// pose-dependent rest of stage 191 (displaced clip position, bent eye-space
// normal, light vector), with the same fragment stage 192.
uniform float uvel;
uniform vec3 lightx;

attribute vec4 bakedBump;    // bump vector B (xyz) and height h (w)
attribute vec3 bakedColour;

varying vec3 normal;
varying vec3 colour;

void main()
{
    vec3 n = gl_Normal;
    float h = bakedBump.w;
    colour = bakedColour;

    vec4 displaced = gl_Vertex - vec4(n * h, 1.0) * 0.01 * uvel;
    gl_Position = gl_ModelViewProjectionMatrix * displaced;

    normal = normalize(gl_NormalMatrix * n + bakedBump.xyz * 3.0);

    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_TexCoord[0] = vec4(-normalize(lightx - eye), 0.0);
}

// Tri-planar displacement from the per-vertex bake of stage 203: the
// pose-dependent rest of stage 191 (displaced clip position, bent eye-space
// normal, light vector), with the same fragment stage 192. The bake's
// packed values arrive as normalized attributes.
uniform float uvel;
uniform vec3 lightx;

attribute vec4 bakedBump;    // B + 0.5 (xyz) and the height h (w)
attribute vec3 bakedNormal;  // the object-space normal
attribute vec3 bakedColour;

varying vec3 normal;
varying vec3 colour;

void main()
{
    vec3 n = bakedNormal;
    vec3 B = bakedBump.xyz - 0.5;
    float h = bakedBump.w;
    colour = bakedColour;

    vec4 displaced = gl_Vertex - vec4(n * h, 1.0) * 0.01 * uvel;
    gl_Position = gl_ModelViewProjectionMatrix * displaced;

    normal = normalize(gl_NormalMatrix * n + B * 3.0);

    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_TexCoord[0] = vec4(-normalize(lightx - eye), 0.0);
}

// Tri-planar texturing with bump on a mesh stretched by Scale: the scaled
// vertex stands in for the mesh's own everywhere.
uniform float multi;
uniform vec3 lightx;
uniform vec3 Scale;

void main()
{
    vec4 v = gl_Vertex * vec4(Scale, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * v;
    vec3 eye = (gl_ModelViewMatrix * v).xyz;
    gl_TexCoord[0] = vec4(v.xyz * multi, 1.0);
    gl_TexCoord[1] = vec4(gl_Normal, 0.0);
    gl_TexCoord[2] = vec4(gl_NormalMatrix * gl_Normal, 0.0);
    gl_TexCoord[3] = vec4(normalize(lightx - eye), 0.0);
}

#version 120
// Tangent-space bump mapping: tangents and binormals arrive in texture
// coordinate sets 1 and 2; lt is the vector from the light to the vertex
// in tangent space.
uniform vec3 light;

varying vec3 lt;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    vec3 t = gl_NormalMatrix * gl_MultiTexCoord1.xyz;
    vec3 b = gl_NormalMatrix * gl_MultiTexCoord2.xyz;
    vec3 n = gl_NormalMatrix * gl_Normal;
    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    lt = transpose(mat3(t, b, n)) * (eye - light);
    gl_TexCoord[0] = gl_MultiTexCoord0;
}

// Cube-map reflection: eye normal, reflected view ray, light direction and
// a planar texture projection of the object's x and z.
uniform vec3 light;

varying vec3 refdir;
varying vec3 lt;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    vec3 N = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = vec4(N, 0.0);
    gl_TexCoord[1] = vec4(gl_Vertex.x * 11.0 + 0.5, gl_Vertex.z * -4.0 + 0.4, 0.0, 1.0);
    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    refdir = reflect(eye, N);
    lt = normalize(eye - light);
}

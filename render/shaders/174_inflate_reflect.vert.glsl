// Glass: the clip position of the vertex pushed out along its normal (more
// where the surface faces the viewer) tells the fragment where to look up
// the picture behind the object.
uniform float param;
uniform float k;
uniform float k2;
uniform vec3 light;

varying vec3 refdir;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    vec3 N = gl_NormalMatrix * gl_Normal;
    float a = k - length(N.xy) * k2;
    vec4 inflated = gl_Vertex + vec4(gl_Normal * a * a, 0.0) * param;
    gl_TexCoord[0] = gl_ModelViewProjectionMatrix * inflated;
    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_TexCoord[2] = vec4(normalize(eye - light), 0.0);
    gl_TexCoord[1] = vec4(N, 0.0);
    refdir = reflect(eye, N);
}

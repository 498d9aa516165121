// Flat white, half-Lambert lit: eye normal and the direction to the light.
uniform vec3 lightx;

varying vec3 N;
varying vec3 S;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    N = gl_NormalMatrix * gl_Normal;
    S = normalize(lightx - (gl_ModelViewMatrix * gl_Vertex).xyz);
}

// Projector: the vertex in the projector's bias-projection-view space
// (texture matrix 0), once for the image lookup and once for the fall-off.
varying vec4 lightpos;
varying vec4 lightpos2;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    lightpos = gl_TextureMatrix[0] * gl_Vertex;
    lightpos2 = lightpos;
}

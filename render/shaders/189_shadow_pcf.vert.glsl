// Received shadow: the vertex in the lamp's bias-projection-view space
// (texture matrix 0).
varying vec4 lightpos;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    lightpos = gl_TextureMatrix[0] * gl_Vertex;
}

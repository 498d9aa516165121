// Tiled ground with a projected shadow: texture matrix 0 holds the light's
// bias-projection-view transform.
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.xyz, 1.0);
    gl_TexCoord[1] = gl_TextureMatrix[0] * gl_Vertex;
}

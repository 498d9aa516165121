// Surfaces that look up a picture at their own screen position: the
// clip-space position rides along in texture coordinate 1.
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[1] = gl_Position;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}

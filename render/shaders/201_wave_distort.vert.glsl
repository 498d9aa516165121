// Wave distortion: the quad's coordinates and its clip-space position,
// whose y runs -1..1 over a full-viewport quad. angel and rad are shared
// with the colour split's declarations and not used here.
uniform float angel;
uniform float rad;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_Position;
}

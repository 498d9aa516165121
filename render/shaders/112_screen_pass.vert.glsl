// Full-screen passes: the quad's texture coordinates, and the clip-space
// position for programs that look up the screen position themselves.
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.xy, 0.0, 1.0);
    gl_TexCoord[1] = gl_Position;
}

// G-buffer fill: normals and depth to colour output 1, positions to output
// 2; output 0 (the colour picture) is left as it is drawn otherwise.
void main()
{
    gl_FragData[1] = gl_TexCoord[0];
    gl_FragData[2] = gl_TexCoord[1];
}

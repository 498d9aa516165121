// G-buffer fill: the eye normal with the clip-space depth, and the
// object-space position.
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = vec4(gl_NormalMatrix * gl_Normal, gl_Position.z);
    gl_TexCoord[1] = vec4(gl_Vertex.xyz, 1.0);
}

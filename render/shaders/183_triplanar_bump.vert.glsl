// Tri-planar texturing with bump: the scaled object-space position and
// normal for the three projections, the eye normal, the direction to the
// light, and the object-space height for the ground band.
uniform float multi;
uniform vec3 lightx;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_TexCoord[0] = vec4(gl_Vertex.xyz * multi, 1.0);
    gl_TexCoord[1] = vec4(gl_Normal, 0.0);
    gl_TexCoord[2] = vec4(gl_NormalMatrix * gl_Normal, 0.0);
    gl_TexCoord[3] = vec4(normalize(lightx - eye), 0.0);
    gl_TexCoord[4] = vec4(0.0, gl_Vertex.y, 0.0, 0.0);
}

// Tri-planar texturing with bump on a mesh stretched by Scale: the scaled
// vertex stands in for the mesh's own everywhere. The branch cells drawn
// with it have inward normals (their front faces wind clockwise), so the
// light vector points from the light to the vertex, as the loading object's
// does: the faces turned towards the light are the lit ones.
uniform float multi;
uniform vec3 lightx;
uniform vec3 Scale;

void main()
{
    vec4 v = gl_Vertex * vec4(Scale, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * v;
    vec3 eye = (gl_ModelViewMatrix * v).xyz;
    gl_TexCoord[0] = vec4(v.xyz * multi, 1.0);
    gl_TexCoord[1] = vec4(gl_Normal, 0.0);
    gl_TexCoord[2] = vec4(gl_NormalMatrix * gl_Normal, 0.0);
    gl_TexCoord[3] = vec4(normalize(eye - lightx), 0.0);
}

// Glass: the picture behind the object at the inflated point's screen
// position, lit, with a soft highlight and a faint cube reflection.
uniform samplerCube buf;
uniform sampler2D map;
uniform vec3 color;

varying vec3 refdir;

void main()
{
    vec2 s = gl_TexCoord[0].xy / gl_TexCoord[0].w * 0.5 + 0.5;
    vec4 c = texture2D(map, s);
    vec3 n = normalize(gl_TexCoord[1].xyz);
    float spec = pow(max(dot(n, gl_TexCoord[2].xyz), 0.0), 10.0) * 0.5;
    float l2 = dot(n, gl_TexCoord[2].xyz) * 0.3 + 0.7;
    vec4 refl = textureCube(buf, refdir) * 0.2;
    gl_FragColor = (c * l2 + spec + refl) * vec4(color, 1.0);
}

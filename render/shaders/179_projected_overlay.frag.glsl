// A faint copy of the screen picture (map2, at this fragment's screen
// position) over the surface texture.
uniform sampler2D map;
uniform sampler2D map2;

void main()
{
    vec2 s = gl_TexCoord[1].xy / gl_TexCoord[1].w * 0.5 + 0.5;
    gl_FragColor = texture2D(map2, s) * 0.3 + texture2D(map, gl_TexCoord[0].xy);
}

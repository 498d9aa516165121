// 1 where the picture is exactly white (all four channels), else 0.
uniform sampler2D map;

void main()
{
    float a = texture2D(map, gl_TexCoord[0].xy) == vec4(1.0, 1.0, 1.0, 1.0) ? 1.0 : 0.0;
    gl_FragColor = vec4(a, a, a, a);
}

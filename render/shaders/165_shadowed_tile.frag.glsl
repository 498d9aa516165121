// Tiled ground with a projected shadow: two textures subtracted, times a
// third, each at its own tiling, tinted by col and darkened by the shadow
// picture projected from the light. Alpha is always 0.
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform sampler2D Texture3;
uniform sampler2D Shadow;
uniform vec2 T1tile;
uniform vec2 T2tile;
uniform vec2 T3tile;
uniform vec3 col;

void main()
{
    vec4 shadow = texture2DProj(Shadow, gl_TexCoord[1]);
    vec2 uv = gl_TexCoord[0].xy;
    vec4 base = (texture2D(Texture1, uv * T1tile) - texture2D(Texture2, uv * T2tile)) * texture2D(Texture3, uv * T3tile);
    gl_FragColor = base * vec4(col, 0.0) * shadow;
}

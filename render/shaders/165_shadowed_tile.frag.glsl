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
    // The projective lookup, with the divided coordinate held to -1..2: the
    // shadow pictures are clamped to their edge (or plain white), so nothing
    // outside 0..1 reads differently, and fragments near the light's plane
    // (w near 0) no longer send huge or infinite coordinates to the sampler,
    // which software rasterisers take very slowly.
    vec2 s = clamp(gl_TexCoord[1].xy / gl_TexCoord[1].w, -1.0, 2.0);
    vec4 shadow = texture2D(Shadow, s);
    vec2 uv = gl_TexCoord[0].xy;
    vec4 base = (texture2D(Texture1, uv * T1tile) - texture2D(Texture2, uv * T2tile)) * texture2D(Texture3, uv * T3tile);
    gl_FragColor = base * vec4(col, 0.0) * shadow;
}

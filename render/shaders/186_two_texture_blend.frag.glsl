// Two textures at two tilings, summed at fixed weights.
uniform sampler2D Texture1;
uniform sampler2D Texture2;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    gl_FragColor = texture2D(Texture1, uv * 4.0) * 0.7 + texture2D(Texture2, uv) * 0.2;
}

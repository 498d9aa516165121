// A plain copy of the texel under the quad's coordinate: what the colour
// split does at distance 0 and the wave distortion with both strengths 0.
uniform sampler2D Sampler;

void main()
{
    gl_FragColor = texture2D(Sampler, gl_TexCoord[0].xy);
}

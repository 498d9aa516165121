// Colour split: red in place, green and blue pulled apart along the
// direction angel (radians) by rad (texture units); rad 0 passes the
// picture through.
uniform sampler2D Sampler;
uniform float angel;
uniform float rad;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 o = vec2(sin(angel) * rad, cos(angel) * rad);
    gl_FragColor = vec4(texture2D(Sampler, uv).r,
                        texture2D(Sampler, uv + o).g,
                        texture2D(Sampler, uv - o).b,
                        0.0);
}

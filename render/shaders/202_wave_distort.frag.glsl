// Wave distortion: horizontal bands that shift the picture sideways, move
// with sinkoef and are roughened by the noise in Sampler2; efkoef 0 leaves
// the picture undistorted, efkoef2 subtracts a ghost of it.
uniform sampler2D Sampler;
uniform sampler2D Sampler2;
uniform float efkoef;
uniform float sinkoef;
uniform float efkoef2;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float T = gl_TexCoord[1].y;
    float a = sin(sinkoef * 2.0 + T * 5.0) + sin(sinkoef * 1.5 + T);
    float n = 0.1 * a + texture2D(Sampler2, vec2(T, T)).r * efkoef * sin(T * 3.0 + sinkoef) * 4.0;
    vec4 colour = texture2D(Sampler, vec2(uv.x + n * 0.05 * efkoef, uv.y));
    float ghost = texture2D(Sampler, vec2(n + a, n + a)).r;
    gl_FragColor = colour + sin(5.1 * T + sinkoef + sinkoef * 2.0) * 0.1 * efkoef - ghost * efkoef2;
}

// Vertical 15-tap Gaussian. The step is a fixed fraction of the picture
// (texture coordinates are normalised), scaled by blurness; blurness 0 reads
// the centre texel fifteen times and returns the input.
uniform sampler2D BlurXSampler;
uniform float blurness;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 d = vec2(0.0, 0.01953) * blurness;
    vec4 sum = texture2D(BlurXSampler, uv) * 0.134598;
    sum += (texture2D(BlurXSampler, uv + d) + texture2D(BlurXSampler, uv - d)) * 0.127325;
    sum += (texture2D(BlurXSampler, uv + d * 2.0) + texture2D(BlurXSampler, uv - d * 2.0)) * 0.107778;
    sum += (texture2D(BlurXSampler, uv + d * 3.0) + texture2D(BlurXSampler, uv - d * 3.0)) * 0.081638;
    sum += (texture2D(BlurXSampler, uv + d * 4.0) + texture2D(BlurXSampler, uv - d * 4.0)) * 0.055335;
    sum += (texture2D(BlurXSampler, uv + d * 5.0) + texture2D(BlurXSampler, uv - d * 5.0)) * 0.033562;
    sum += (texture2D(BlurXSampler, uv + d * 6.0) + texture2D(BlurXSampler, uv - d * 6.0)) * 0.018216;
    sum += (texture2D(BlurXSampler, uv + d * 7.0) + texture2D(BlurXSampler, uv - d * 7.0)) * 0.008847;
    gl_FragColor = sum;
}

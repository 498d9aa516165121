// Vertical 15-tap Gaussian only where the alpha channel (depth or object
// identity) is smooth: a jump in alpha between a texel and its neighbour
// keeps the texel, so the blur does not cross silhouettes.
uniform sampler2D BlurXSampler;
uniform float blurness;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 d = vec2(0.0, 0.01953) * blurness;
    vec4 centre = texture2D(BlurXSampler, uv);
    float s = centre.a;
    float s2 = texture2D(BlurXSampler, uv + d).a;
    if ((s != 0.0 || s2 != 0.0) && abs(s - s2) < 0.002) {
        vec4 sum = centre * 0.134598;
        sum += (texture2D(BlurXSampler, uv + d) + texture2D(BlurXSampler, uv - d)) * 0.127325;
        sum += (texture2D(BlurXSampler, uv + d * 2.0) + texture2D(BlurXSampler, uv - d * 2.0)) * 0.107778;
        sum += (texture2D(BlurXSampler, uv + d * 3.0) + texture2D(BlurXSampler, uv - d * 3.0)) * 0.081638;
        sum += (texture2D(BlurXSampler, uv + d * 4.0) + texture2D(BlurXSampler, uv - d * 4.0)) * 0.055335;
        sum += (texture2D(BlurXSampler, uv + d * 5.0) + texture2D(BlurXSampler, uv - d * 5.0)) * 0.033562;
        sum += (texture2D(BlurXSampler, uv + d * 6.0) + texture2D(BlurXSampler, uv - d * 6.0)) * 0.018216;
        sum += (texture2D(BlurXSampler, uv + d * 7.0) + texture2D(BlurXSampler, uv - d * 7.0)) * 0.008847;
        gl_FragData[0] = sum;
    } else {
        gl_FragData[0] = centre;
    }
}

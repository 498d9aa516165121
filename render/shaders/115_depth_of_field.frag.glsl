// Depth of field: mixes the sharp and the blurred picture by the distance
// of each pixel from the focus. The depth texture holds window-space depth
// 0..1 of a perspective projection with planes near and far; it is read as
// a plain value (compare mode none) and turned back into eye-space z,
// which is negative in front of the camera (-near at 0, -far at 1).
uniform sampler2D FullSampler;
uniform sampler2D Blur;
uniform sampler2D DepthSampler;
uniform float range;
uniform float focus;
uniform float far;
uniform float near;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float d = texture2D(DepthSampler, uv).r;
    float c1 = far * near / (far - near);
    float c2 = (far + near) / (2.0 * (far - near));
    float z = c1 / (d - 0.5 - c2);
    float w = clamp(range * abs(focus + z), 0.0, 1.0);
    gl_FragColor = mix(texture2D(FullSampler, uv), texture2D(Blur, uv), w);
}

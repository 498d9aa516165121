// Tri-planar texturing with bump, with a band below the height gr: within
// mash of it the surface gets an embossed, darker band and a weaker
// highlight; flag 1 keeps only the highlight.
uniform sampler2D TextureSampler;
uniform sampler2D BumpSampler;
uniform float r;
uniform float kf1;
uniform float kf2;
uniform float spkf;
uniform float tex_scale2;
uniform float gr;
uniform float flag;
uniform float mash;

void main()
{
    vec3 w = abs(normalize(gl_TexCoord[1].xyz));
    w = max((w - 0.2) * 7.0, 0.0);
    w /= w.x + w.y + w.z;

    vec3 q = gl_TexCoord[0].xyz * 0.01;
    vec2 p1 = q.yz;
    vec2 p2 = q.zx;
    vec2 p3 = q.xy;
    vec4 colour = texture2D(TextureSampler, p1) * w.x
                + texture2D(TextureSampler, p2) * w.y
                + texture2D(TextureSampler, p3) * w.z;

    vec3 b1 = texture2D(BumpSampler, p1 * tex_scale2).xyz - 0.5;
    vec3 b2 = texture2D(BumpSampler, p2 * tex_scale2).xyz - 0.5;
    vec3 b3 = texture2D(BumpSampler, p3 * tex_scale2).xyz - 0.5;
    vec3 B = vec3(0.0, b1.x, b1.y) * w.x + vec3(b2.y, 0.0, b2.x) * w.y + vec3(b3.x, b3.y, 0.0) * w.z;

    vec3 s = normalize(gl_TexCoord[2].xyz + B * 3.0);
    float d = dot(s, gl_TexCoord[3].xyz);
    float light = d * kf1 + kf2;
    float spec = pow(max(d, 0.0), spkf) * r;

    float t = clamp(gr - gl_TexCoord[4].y, 0.0, mash);
    spec = spec * t * 0.2 / mash;
    gl_FragColor = (colour * light + B.x * t * 3.0) * (1.0 - flag) + spec;
}

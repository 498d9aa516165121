#version 120
// Tri-planar texturing with bump: three planar projections of the position,
// weighted by how squarely the normal faces each plane (faces within about
// 0.2 of edge-on get no share), for the colour and for a bump vector that
// bends the eye normal.
uniform sampler2D TextureSampler;
uniform sampler2D BumpSampler;
uniform float r;
uniform float kf1;
uniform float kf2;
uniform float spkf;
uniform float tex_scale2;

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
    gl_FragColor = colour * light + spec;
}

#version 130
// Tri-planar displacement, the half that depends only on the object-space
// vertex and normal and on fixed textures and uniforms: the same fetches
// and sums as stage 191, run once per vertex at precalc with the results
// captured by transform feedback (nothing is rasterised), packed into 20
// bytes a vertex. Stage 204 draws the loading object from them.
uniform sampler2D HeigthSampler;
uniform sampler2D BumpSampler;
uniform sampler2D ColorSampler;
uniform float tex_scale;
uniform float alfa;

// Unsigned 16-bit halves, low first: (B.x + 0.5, B.y + 0.5), (B.z + 0.5, h)
// scaled to 0..65535 (each component of the bump vector B lies in
// -0.5..0.5, the height h in 0..1); then the object-space normal as signed
// 16-bit values scaled by 32767: (n.x, n.y), (n.z, 0).
flat out uvec4 bakedPacked;
// The colour ramp at h + alfa, 10 bits a channel, red lowest.
flat out uint bakedColour;

uint Unsigned16(float x) { return uint(clamp(x, 0.0, 1.0) * 65535.0 + 0.5); }
uint Signed16(float x) { return uint(int(floor(clamp(x, -1.0, 1.0) * 32767.0 + 0.5))) & 0xFFFFu; }
uint Unsigned10(float x) { return uint(clamp(x, 0.0, 1.0) * 1023.0 + 0.5); }

void main()
{
    vec3 n = gl_Normal;
    vec3 w = abs(n);
    w = max((w - 0.2) * 7.0, 0.0);
    w /= w.x + w.y + w.z;

    vec3 q = gl_Vertex.xyz;
    vec2 p1 = q.yz * tex_scale + 0.3;
    vec2 p2 = q.zx * tex_scale;
    vec2 p3 = q.xy * tex_scale + 0.1;

    float h = texture2DLod(HeigthSampler, p1, 0.0).r * w.x
            + texture2DLod(HeigthSampler, p2, 0.0).r * w.y
            + texture2DLod(HeigthSampler, p3, 0.0).r * w.z;
    vec3 colour = texture2DLod(ColorSampler, vec2(h + alfa, h + alfa), 0.0).rgb;

    vec3 b1 = texture2DLod(BumpSampler, p1, 0.0).xyz - 0.5;
    vec3 b2 = texture2DLod(BumpSampler, p2, 0.0).xyz - 0.5;
    vec3 b3 = texture2DLod(BumpSampler, p3, 0.0).xyz - 0.5;
    vec3 B = vec3(0.0, b1.x, b1.y) * w.x + vec3(b2.y, 0.0, b2.x) * w.y + vec3(b3.x, b3.y, 0.0) * w.z;

    bakedPacked = uvec4(Unsigned16(B.x + 0.5) | (Unsigned16(B.y + 0.5) << 16),
                        Unsigned16(B.z + 0.5) | (Unsigned16(h) << 16),
                        Signed16(n.x) | (Signed16(n.y) << 16),
                        Signed16(n.z));
    bakedColour = Unsigned10(colour.r) | (Unsigned10(colour.g) << 10) | (Unsigned10(colour.b) << 20);

    gl_Position = gl_Vertex;
}

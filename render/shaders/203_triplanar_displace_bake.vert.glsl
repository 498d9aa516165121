// Tri-planar displacement, the half that depends only on the object-space
// vertex and normal and on fixed textures and uniforms: the same fetches
// and sums as stage 191, run once per vertex at precalc with the results
// captured by transform feedback (nothing is rasterised). Stage 204 draws
// the loading object from them.
uniform sampler2D HeigthSampler;
uniform sampler2D BumpSampler;
uniform sampler2D ColorSampler;
uniform float tex_scale;
uniform float alfa;

varying vec4 bakedBump;    // bump vector B (xyz) and height h (w)
varying vec3 bakedColour;  // the colour ramp at h + alfa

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
    bakedColour = texture2DLod(ColorSampler, vec2(h + alfa, h + alfa), 0.0).rgb;

    vec3 b1 = texture2DLod(BumpSampler, p1, 0.0).xyz - 0.5;
    vec3 b2 = texture2DLod(BumpSampler, p2, 0.0).xyz - 0.5;
    vec3 b3 = texture2DLod(BumpSampler, p3, 0.0).xyz - 0.5;
    vec3 B = vec3(0.0, b1.x, b1.y) * w.x + vec3(b2.y, 0.0, b2.x) * w.y + vec3(b3.x, b3.y, 0.0) * w.z;
    bakedBump = vec4(B, h);

    gl_Position = gl_Vertex;
}

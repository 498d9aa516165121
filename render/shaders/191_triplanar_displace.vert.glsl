// Tri-planar displacement, all in the vertex stage: a height from three
// planar projections of the object-space vertex pushes the vertex in along
// its normal, picks the colour from a ramp and bends the normal by the bump
// texture. The fourth component is displaced too (w = 1 - 0.01 uvel), which
// also scales the object about the eye.
uniform sampler2D HeigthSampler;
uniform sampler2D BumpSampler;
uniform sampler2D ColorSampler;
uniform float uvel;
uniform float tex_scale;
uniform float alfa;
uniform vec3 lightx;

varying vec3 normal;
varying vec3 colour;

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
    colour = texture2DLod(ColorSampler, vec2(h + alfa, h + alfa), 0.0).rgb;

    vec4 displaced = gl_Vertex - vec4(n * h, 1.0) * 0.01 * uvel;
    gl_Position = gl_ModelViewProjectionMatrix * displaced;

    vec3 b1 = texture2DLod(BumpSampler, p1, 0.0).xyz - 0.5;
    vec3 b2 = texture2DLod(BumpSampler, p2, 0.0).xyz - 0.5;
    vec3 b3 = texture2DLod(BumpSampler, p3, 0.0).xyz - 0.5;
    vec3 B = vec3(0.0, b1.x, b1.y) * w.x + vec3(b2.y, 0.0, b2.x) * w.y + vec3(b3.x, b3.y, 0.0) * w.z;
    normal = normalize(gl_NormalMatrix * n + B * 3.0);

    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    gl_TexCoord[0] = vec4(-normalize(lightx - eye), 0.0);
}

// Shading from the G-buffer: map holds eye normals, map3 object-space
// positions, map4 a picture displaced by the normal. Texels without a
// normal (no geometry) are discarded so the background shows through.
uniform sampler2D map;
uniform sampler2D map2;
uniform sampler2D map3;
uniform sampler2D map4;
uniform float mixer;
uniform float scale;
uniform int numfx;

const vec2 kTexel = vec2(1.0 / 1280.0, 1.0 / 720.0);  // one texel of the G-buffer

bool HasGeometry(vec2 uv) { return length(texture2D(map, uv).xyz) >= 0.04; }

// The smoothing stops at silhouettes, so the two texels nearest an empty
// one keep nearly edge-on normals that would shade them black, a ragged
// fringe round every structure. Such a texel (empty space two texels away
// along x or y) takes the smoothed normal three texels further in; texels
// away from silhouettes keep their own.
vec3 SilhouetteNormal(vec2 uv, vec3 nor)
{
    vec2 two = kTexel * 2.0;
    vec2 inwards = vec2(float(HasGeometry(uv + vec2(two.x, 0.0))) - float(HasGeometry(uv - vec2(two.x, 0.0))),
                        float(HasGeometry(uv + vec2(0.0, two.y))) - float(HasGeometry(uv - vec2(0.0, two.y))));
    if (inwards == vec2(0.0))
        return nor;
    vec3 inner = texture2D(map, uv + inwards * kTexel * 3.0).xyz;
    return length(inner) >= 0.04 ? inner : nor;
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 nor = texture2D(map, uv).xyz;
    if (length(nor) < 0.04)
        discard;
    nor = SilhouetteNormal(uv, nor);
    vec3 coord = texture2D(map3, uv).xyz;
    vec4 extra = texture2D(map4, uv + nor.xy * 0.1);
    vec4 c1 = texture2D(map2, coord.xy * scale);
    vec4 c2 = texture2D(map2, nor.xy);
    float d = dot(normalize(nor), normalize(vec3(0.0, -1.0, -1.0)));
    float spec = pow(max(d, 0.0), 100.0);
    float light = (d - 0.5) * 2.0;
    vec4 colour = mix(c2, c1, mixer);
    if (numfx == 1) {
        light = d;
        colour = mix(colour * 3.0, extra, d);
    }
    gl_FragColor = colour * light + spec;
}

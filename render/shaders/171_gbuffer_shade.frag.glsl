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

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 nor = texture2D(map, uv).xyz;
    vec3 coord = texture2D(map3, uv).xyz;
    vec4 extra = texture2D(map4, uv + nor.xy * 0.1);
    if (length(nor) < 0.04)
        discard;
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

// Tangent-space bump mapping: the normal map in Texture2 (0..1 encoding
// -1..1) against the tangent-space light vector, over the colour in
// Texture1, both tiled by kftile1; freak lifts the light level.
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform float kftile1;
uniform float kfsplevel;
uniform float kfspec;
uniform float kflight;
uniform float freak;

varying vec3 lt;

void main()
{
    vec2 uv = gl_TexCoord[0].xy * kftile1;
    vec4 m = texture2D(Texture2, uv) * 2.0 - 1.0;
    float d = dot(normalize(m.xyz), normalize(lt));
    float light = d * kflight;
    float spec = pow(max(d, 0.0), kfsplevel) * kfspec;
    gl_FragColor = vec4(texture2D(Texture1, uv).rgb, 1.0) * (light + freak) + spec;
}

// Received shadow, 5 x 5 percentage-closer filtering of the lamp's depth
// map: each tap behind the stored depth counts shada, each lit tap 1. The
// offsets are added before the projective division.
uniform sampler2D ShadowMap;
uniform float shada;
uniform float delta;

varying vec4 lightpos;

void main()
{
    float z = lightpos.z / lightpos.w;
    float sum = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            vec4 tap = lightpos + vec4(float(i) * delta, float(j) * delta, 0.0, 0.0);
            float stored = texture2DProj(ShadowMap, tap).r;
            sum += z > stored ? shada : 1.0;
        }
    }
    float s = sum / 25.0;
    gl_FragColor = vec4(s, s, s, 1.0);
}

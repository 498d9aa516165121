// Projected light picture with its shadow, 3 x 3 percentage-closer
// filtering of the light's depth map at fixed spacing and weight.
uniform sampler2D ProjMap;
uniform sampler2D ShadowMap;

varying vec4 lightpos;

const float shadowWeight = 0.4;  // what a tap behind the stored depth counts
const float tapOffset = 0.0002;  // tap spacing, before the projective division

void main()
{
    float p = texture2DProj(ProjMap, lightpos).r;
    float z = lightpos.z / lightpos.w;
    float sum = 0.0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec4 tap = lightpos + vec4(float(i) * tapOffset, float(j) * tapOffset, 0.0, 0.0);
            float stored = texture2DProj(ShadowMap, tap).r;
            sum += z > stored ? shadowWeight : 1.0;
        }
    }
    float s = sum / 9.0;
    gl_FragColor = vec4(s - 1.0 + p);
}

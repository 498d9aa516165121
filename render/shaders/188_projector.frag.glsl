// Projector: the projected image, fading towards the frustum's edge, taken
// from a 0.8 grey and tinted by color. color.x exactly 1 selects the
// inverted image on 0.8 grey without the fall-off (shadow silhouettes).
uniform sampler2D ProjMap;
uniform vec3 color;

varying vec4 lightpos;
varying vec4 lightpos2;

void main()
{
    vec2 q = lightpos2.xy / lightpos2.w;
    q = (q - 0.5) * 2.0;
    float fall = length(q);
    vec3 p = texture2DProj(ProjMap, lightpos).rgb;
    if (color.x == 1.0)
        gl_FragColor = vec4(0.8 - p, 1.0);
    else
        gl_FragColor = (vec4(0.8, 0.8, 0.8, 0.8) - vec4(p, 1.0) * fall) * vec4(color, 1.0);
}

// Tri-planar displacement: half-Lambert light with a tight highlight.
varying vec3 normal;
varying vec3 colour;

void main()
{
    vec3 L = gl_TexCoord[0].xyz;
    float light = dot(normal, L) * 0.5 + 0.5;
    float spec = pow(max(dot(normal, L), 0.0), 110.0);
    gl_FragColor = vec4(colour, 1.0) * light + spec;
}

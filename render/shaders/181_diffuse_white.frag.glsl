// Flat white, half-Lambert lit; alpha 0.
varying vec3 N;
varying vec3 S;

void main()
{
    gl_FragColor = vec4(1.0, 1.0, 1.0, 0.0) * (dot(normalize(N), normalize(S)) * 0.5 + 0.5);
}

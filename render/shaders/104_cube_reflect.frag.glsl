// Cube-map reflection: a lit surface colour (the uniform colour mixed with
// a texture by textfactor) mixed with the reflection by reflfactor, plus a
// highlight.
uniform samplerCube buf;
uniform sampler2D buf2;
uniform vec3 color;
uniform float reflfactor;
uniform float reflspec;
uniform float textfactor;
uniform float speclevel;
uniform float lightlevel;

varying vec3 refdir;
varying vec3 lt;

void main()
{
    vec4 refl = textureCube(buf, refdir) * reflspec;
    vec3 c2 = texture2D(buf2, gl_TexCoord[1].xy).rgb;
    float d = dot(normalize(gl_TexCoord[0].xyz), normalize(lt));
    float spec = pow(max(d, 0.0), 100.0) * speclevel;
    float lit = max(0.0, d * lightlevel + 1.0 - lightlevel);
    gl_FragColor = spec + mix(vec4(mix(color, c2, textfactor), 0.0) * lit, refl, reflfactor);
}

// Directional motion blur for the sprites of the play layout.
// Inputs, as the platform's sprite vertex shader (position, colour, texture coordinate, no
// matrix) provides them:
//   varying vec2 v_texCoord       texture coordinate of the fragment
//   varying vec4 v_fragmentColor  vertex colour (premultiplied), multiplied in at the end
//   uniform sampler2D u_texture   the sprite's texture
// Uniforms set by the game:
//   i_num     number of extra samples along v_ins (0 gives a plain texture lookup)
//   f_weight  weight of every sample; the sum is normalised, so any positive weight is safe
//   v_ins     step between samples in texture coordinates; (0, 0) gives a plain texture lookup
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
uniform int i_num;
uniform float f_weight;
uniform vec2 v_ins;

// GLSL ES 1.00 needs a constant loop bound.
const int MAX_SAMPLES = 8;

void main()
{
    vec4 colour = texture2D(u_texture, v_texCoord);
    if (i_num > 0 && (v_ins.x != 0.0 || v_ins.y != 0.0)) {
        float w = max(f_weight, 0.0001);
        vec4 sum = colour * w;
        float total = w;
        for (int i = 1; i <= MAX_SAMPLES; ++i) {
            if (i > i_num) {
                break;
            }
            sum += texture2D(u_texture, v_texCoord + v_ins * float(i)) * w;
            total += w;
        }
        colour = sum / total;
    }
    gl_FragColor = colour * v_fragmentColor;
}

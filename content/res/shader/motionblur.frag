// Directional motion blur for the sprites of the play layout.
// Inputs, as the platform's sprite vertex shader (position, colour, texture coordinate, no
// matrix) provides them:
//   varying vec2 v_texCoord       texture coordinate of the fragment
//   varying vec4 v_fragmentColor  vertex colour (premultiplied), multiplied in at the end
//   varying vec4 v_texFrame       the sprite's picture in its texture (min x, min y, max x, max y),
//                                 half a texel inside its edges
//   varying vec2 v_texSize        the picture's size in texture coordinates (1, 1 for a lone file)
//   uniform sampler2D u_texture   the sprite's texture
// Uniforms set by the game:
//   i_num     number of extra samples along v_ins (0 gives a plain texture lookup)
//   f_weight  weight of every sample; the sum is normalised, so any positive weight is safe
//   v_ins     step between samples in coordinates of the picture; (0, 0) gives a plain lookup
// A picture packed into a sheet smears as far as its lone file would, and its samples stop at
// its own edge texels, as clamp-to-edge stops a lone file's: nothing of a neighbour bleeds in.
// Sample positions in a sheet need more than half floats: a step of a texel's fraction in a
// large texture would round to whole texels.
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif

varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
varying vec4 v_texFrame;
varying vec2 v_texSize;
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
        vec2 step = v_ins * v_texSize;
        for (int i = 1; i <= MAX_SAMPLES; ++i) {
            if (i > i_num) {
                break;
            }
            vec2 at = min(max(v_texCoord + step * float(i), v_texFrame.xy), v_texFrame.zw);
            sum += texture2D(u_texture, at) * w;
            total += w;
        }
        colour = sum / total;
    }
    gl_FragColor = colour * v_fragmentColor;
}

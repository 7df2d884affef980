// The sky ("Skybox/Gradient"): a quad over the whole view at the far plane, drawn after the opaque draws where
// nothing was drawn. Each pixel's view direction picks its colour: from _HorizonColor at the horizon up to
// _TopColor overhead and down to _GroundColor below, with the sun's disc (_SunSize degrees across) around
// _SunDirection (towards the sun; w 0 when there is no sun).
#include "common.glsl"

uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform vec4 _SunDirection;
uniform vec4 _SunColor;
uniform float _SunSize;

#ifdef VERTEX
out vec3 v_direction;

void main()
{
    vec2 p = kv_Position.xy;
    gl_Position = vec4(p, 1.0, 1.0);
    // the view ray through this corner, from the near plane to the far plane
    mat4 to_world = inverse(kv_MatrixVP);
    vec4 far_point = to_world * vec4(p, 1.0, 1.0);
    vec4 near_point = to_world * vec4(p, -1.0, 1.0);
    v_direction = far_point.xyz / far_point.w - near_point.xyz / near_point.w;
}
#endif

#ifdef FRAGMENT
in vec3 v_direction;

void main()
{
    vec3 d = normalize(v_direction);
    vec3 color;
    if (d.y >= 0.0) {
        color = mix(_HorizonColor.rgb, _TopColor.rgb, pow(d.y, 0.6));
    } else {
        color = mix(_HorizonColor.rgb, _GroundColor.rgb, pow(-d.y, 0.4));
    }
    if (_SunDirection.w > 0.0) {
        float c = dot(d, normalize(_SunDirection.xyz));
        float radius = radians(max(_SunSize, 0.01) * 0.5);
        // a disc with a thin soft rim, and a faint glow around it
        float disc = smoothstep(cos(radius * 1.2), cos(radius * 0.9), c);
        float glow = pow(max(c, 0.0), 256.0) * 0.3;
        color = mix(color, _SunColor.rgb, clamp(disc + glow, 0.0, 1.0));
    }
    kv_FragColor = vec4(color, 1.0);
}
#endif

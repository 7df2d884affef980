// "Hidden/QD/Black_White": the grey screen. The picture's luminance, with brightness and contrast applied around
// middle grey, replaces its colour by _Intensity (0 the picture as it is, 1 all grey).
#include "common.glsl"

uniform sampler2D _MainTex;
uniform float _Intensity;
uniform float _Brightness;
uniform float _Contrast;

#ifdef VERTEX
out vec2 v_uv;

void main()
{
    v_uv = kv_UV0;
    gl_Position = vec4(kv_Position.xy, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT
in vec2 v_uv;

void main()
{
    vec4 color = texture(_MainTex, v_uv);
    float luminance = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    float grey = clamp((luminance * _Brightness - 0.5) * _Contrast + 0.5, 0.0, 1.0);
    kv_FragColor = vec4(mix(color.rgb, vec3(grey), clamp(_Intensity, 0.0, 1.0)), color.a);
}
#endif

// Shadow casters into the shadow map: depth only, skinned like their colour draws. kv_MatrixVP is the light's
// view and projection here.
#include "common.glsl"

#ifdef VERTEX
void main()
{
    gl_Position = kv_MatrixVP * (KvVertexToWorld() * vec4(kv_Position, 1.0));
}
#endif

#ifdef FRAGMENT
void main()
{
    kv_FragColor = vec4(1.0);
}
#endif

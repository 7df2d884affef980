// The error shader: magenta wherever a material's shader is missing or its program does not build, skinned like
// the mesh it stands in for, so that the broken object is plain to see where it is.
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
    kv_FragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif

# The model benchmark writes its models with tinygltf's writer and its pictures with stb_image_write.
find_package(TinyGLTF REQUIRED)
kv_bench(models DEPS engine_models TinyGLTF::TinyGLTF PkgConfig::STB)

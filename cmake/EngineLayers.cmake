# The engine's folders are layers: each may include its own headers and those of the folders
# listed for it here, nothing else (and never the game). CheckLayers.cmake enforces this list;
# engine/CMakeLists.txt links each folder's library to the same folders.
set(KA_ENGINE_LAYERS base render scene actions ui io effects audio speech net jni app)
set(KA_LAYER_USES_base "")
set(KA_LAYER_USES_render base)
set(KA_LAYER_USES_scene base render)
set(KA_LAYER_USES_actions base render scene)
set(KA_LAYER_USES_ui base render scene)
set(KA_LAYER_USES_io base render scene ui)
set(KA_LAYER_USES_effects base render scene io)
set(KA_LAYER_USES_audio base)
set(KA_LAYER_USES_speech base)
set(KA_LAYER_USES_net base render scene)
set(KA_LAYER_USES_jni base)
set(KA_LAYER_USES_app base render scene actions ui io effects audio speech net jni)

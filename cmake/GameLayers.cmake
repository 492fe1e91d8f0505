# The game's layers (Classes/): each layer is the files whose path below Classes/ matches one of
# its patterns (the first layer that matches takes the file, so a layer may be some files of a
# folder), and may include its own headers, those of the layers listed for it and the engine
# folders listed for it. CheckLayers.cmake enforces this list; the top CMakeLists.txt builds
# `rules` apart from `game` to the same cut.
set(KA_GAME_LAYERS rules game)

# The rules as plain data and functions, with the card numbers they deal in: no engine type.
set(KA_GAME_LAYER_FILES_rules "^game/rules/" "^card/CardNum\\.h$")
set(KA_GAME_LAYER_USES_rules "")
set(KA_GAME_LAYER_ENGINE_rules "")

# Everything else: the profile, the cards, the network, the screens and the application.
set(KA_GAME_LAYER_FILES_game "")
set(KA_GAME_LAYER_USES_game rules)
set(KA_GAME_LAYER_ENGINE_game ${KA_ENGINE_LAYERS})

# The game's layers (Classes/), lowest first: each layer is the files whose path below Classes/
# matches one of its patterns (the first layer that matches takes the file, so a layer may be
# some files of a folder), and may include its own headers, those of the layers listed for it
# and the engine folders listed for it. CheckLayers.cmake enforces this list; the top
# CMakeLists.txt builds `rules` apart from `game` to the same cut.
set(KA_GAME_LAYERS rules services carddata profile cardnode game)
set(KA_GAME_ENGINE_ALL ${KA_ENGINE_LAYERS})

# The rules as plain data and functions, with the card numbers they deal in: no engine type.
set(KA_GAME_LAYER_FILES_rules "^game/rules/" "^card/CardNum\\.h$")
set(KA_GAME_LAYER_USES_rules "")
set(KA_GAME_LAYER_ENGINE_rules "")

# The game's own services that know no player: the stored settings, the text table, the sound
# engine, text splitting, the effects' actions and the scene-file widget lookup.
set(KA_GAME_LAYER_FILES_services "^GameSettings\\." "^I18N\\." "^XSoundEngine\\." "^utils/" "^ui/WidgetFinder\\.")
set(KA_GAME_LAYER_USES_services rules)
set(KA_GAME_LAYER_ENGINE_services ${KA_GAME_ENGINE_ALL})

# What the cards look like and what unlocks a deck.
set(KA_GAME_LAYER_FILES_carddata "^card/CTheme\\." "^card/CSkinTask\\." "^card/Contrast\\.")
set(KA_GAME_LAYER_USES_carddata rules services)
set(KA_GAME_LAYER_ENGINE_carddata ${KA_GAME_ENGINE_ALL})

# The player's progress and settings: the profile and its events, statistics, the daily deal,
# the games' records.
# No screen and no node: it tells the screens through its events.
set(KA_GAME_LAYER_FILES_profile "^KaCardGame\\." "^ProfileEvents\\.h$" "^game/Statistics\\." "^game/DailyDeal\\."
    "^game/GameRecords\\.")
set(KA_GAME_LAYER_USES_profile rules services carddata)
set(KA_GAME_LAYER_ENGINE_profile ${KA_GAME_ENGINE_ALL})

# The card node: it shows a card and knows no player (the undos a merge earns are the model's).
set(KA_GAME_LAYER_FILES_cardnode "^card/CCard")
set(KA_GAME_LAYER_USES_cardnode rules services carddata)
set(KA_GAME_LAYER_ENGINE_cardnode ${KA_GAME_ENGINE_ALL})

# Everything else: the hub and the Java side, the network, the screens and the application.
set(KA_GAME_LAYER_FILES_game "")
set(KA_GAME_LAYER_USES_game rules services carddata profile cardnode)
set(KA_GAME_LAYER_ENGINE_game ${KA_GAME_ENGINE_ALL})

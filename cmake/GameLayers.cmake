# The game's layers (Classes/), lowest first: each layer is the files whose path below Classes/
# matches one of its patterns and none of its exceptions (KA_GAME_LAYER_EXCEPT_<layer>; the first
# layer that matches takes the file, so a layer may be some files of a folder), and may include its own headers, those of the layers listed for it
# and the engine folders listed for it. CheckLayers.cmake enforces this list; the top
# CMakeLists.txt builds `rules` apart from `game` to the same cut.
set(KA_GAME_LAYERS rules services carddata profile cardnode net hub dialogs play menu app)
set(KA_GAME_ENGINE_ALL ${KA_ENGINE_LAYERS})

# The rules as plain data and functions, with the card numbers they deal in: no engine type.
set(KA_GAME_LAYER_FILES_rules "^game/rules/" "^card/CardNum\\.h$")
set(KA_GAME_LAYER_USES_rules "")
set(KA_GAME_LAYER_ENGINE_rules "")

# The game's own services that know no player: the stored settings, the text table, the sound
# engine, text splitting, the effects' actions and the scene-file widget lookup.
set(KA_GAME_LAYER_FILES_services "^GameSettings\\." "^I18N\\." "^XSoundEngine\\." "^utils/" "^ui/WidgetFinder\\."
    "^ui/ScreenGeometry\\.")
set(KA_GAME_LAYER_USES_services rules)
set(KA_GAME_LAYER_ENGINE_services ${KA_GAME_ENGINE_ALL})

# What the cards look like and what unlocks a deck.
set(KA_GAME_LAYER_FILES_carddata "^card/CTheme\\." "^card/CSkinTask\\." "^card/Contrast\\.")
set(KA_GAME_LAYER_USES_carddata rules services)
set(KA_GAME_LAYER_ENGINE_carddata ${KA_GAME_ENGINE_ALL})

# The player's progress and settings: the profile and its events, statistics, the daily deal,
# the games' records and the watched game's profile of its own (ScratchProfile).
# No screen and no node: it tells the screens through its events.
set(KA_GAME_LAYER_FILES_profile "^KaCardGame\\." "^ScratchProfile\\." "^ProfileEvents\\.h$" "^game/Statistics\\." "^game/DailyDeal\\."
    "^game/GameRecords\\.")
set(KA_GAME_LAYER_USES_profile rules services carddata)
set(KA_GAME_LAYER_ENGINE_profile ${KA_GAME_ENGINE_ALL})

# The card node: it shows a card and knows no player (the undos a merge earns are the model's).
set(KA_GAME_LAYER_FILES_cardnode "^card/CCard")
set(KA_GAME_LAYER_USES_cardnode rules services carddata)
set(KA_GAME_LAYER_ENGINE_cardnode ${KA_GAME_ENGINE_ALL})

# The network: the server check, its requests and the more-games files. It knows no screen and
# no hub; the configuration replies go to a sink the game context fills in.
set(KA_GAME_LAYER_FILES_net "^net/")
set(KA_GAME_LAYER_USES_net rules services carddata profile)
set(KA_GAME_LAYER_ENGINE_net ${KA_GAME_ENGINE_ALL})

# The service hub and the Java side, with the screens' openers and the spoken sentences: what the
# screens reach outside the rules. It opens no screen itself (screenopeners).
set(KA_GAME_LAYER_FILES_hub "^GameUtils\\." "^jni" "^nojava/" "^ui/ScreenOpeners\\." "^game/Spoken\\.")
set(KA_GAME_LAYER_USES_hub rules services carddata profile net)
set(KA_GAME_LAYER_ENGINE_hub ${KA_GAME_ENGINE_ALL})

# The dialogs, overlays and screens below the play screen, with the keyboard's routing among them
# (ui/KeyTarget): the pause and result layer with the
# statistics and settings it opens, the level-up, unlock, notice, tutorial and exit dialogs, the
# skins screen and the more-games list.
set(KA_GAME_LAYER_FILES_dialogs "^ui/")
set(KA_GAME_LAYER_EXCEPT_dialogs "^ui/MenuScene\\.")
set(KA_GAME_LAYER_USES_dialogs rules services carddata profile cardnode net hub)
set(KA_GAME_LAYER_ENGINE_dialogs ${KA_GAME_ENGINE_ALL})

# The play screen and its pieces (the head-up display, the gestures, the hint, the running moves).
set(KA_GAME_LAYER_FILES_play "^game/")
set(KA_GAME_LAYER_USES_play rules services carddata profile cardnode hub dialogs)
set(KA_GAME_LAYER_ENGINE_play ${KA_GAME_ENGINE_ALL})

# The menu, which opens the play screen.
set(KA_GAME_LAYER_FILES_menu "^ui/MenuScene\\.")
set(KA_GAME_LAYER_USES_menu rules services carddata profile cardnode hub dialogs play)
set(KA_GAME_LAYER_ENGINE_menu ${KA_GAME_ENGINE_ALL})

# The application: the game context that puts the parts together and fills in the openers, and
# the application object. It takes every file no layer above names.
set(KA_GAME_LAYER_FILES_app "^AppDelegate\\." "^GameContext\\.")
set(KA_GAME_LAYER_USES_app rules services carddata profile cardnode net hub dialogs play menu)
set(KA_GAME_LAYER_ENGINE_app ${KA_GAME_ENGINE_ALL})

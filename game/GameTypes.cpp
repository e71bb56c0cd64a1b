#include "game/GameTypes.h"


#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/combat/BloodEffect.h"
#include "game/combat/Dummy.h"
#include "game/frame/DailyChallenge.h"
#include "game/combat/Enemy.h"
#include "game/combat/EnemyData.h"
#include "game/combat/Health.h"
#include "game/combat/WolfSpriteAnimationEvent.h"
#include "game/flow/AutoPlayer.h"
#include "game/flow/GameStateChallenge.h"
#include "game/flow/GameStateEasy.h"
#include "game/flow/GameStateInsanity.h"
#include "game/combat/Beam.h"
#include "game/combat/Player.h"
#include "game/combat/ResetColorButtonController.h"
#include "game/combat/SheepButtonController.h"
#include "game/ui/ColorSumController.h"
#include "game/ui/HUDController.h"
#include "game/ui/LabelBackgroundController.h"
#include "game/ui/SliderLabel.h"
#include "game/ui/TintSlider.h"
#include "game/ui/PerfectMatchText.h"
#include "game/ui/UIButtonDelegate.h"
#include "game/frame/UIDoubleImageButton.h"
#include "game/frame/GameStateManager.h"
#include "game/flow/GameStateArcadeComplete.h"
#include "game/flow/GameStateChallengeOptions.h"
#include "game/flow/GameStateFade.h"
#include "game/flow/GameStateGameOver.h"
#include "game/flow/GameStateHowToPlay.h"
#include "game/flow/GameStatePractice.h"
#include "game/flow/HowToPlayCompleteButton.h"
#include "game/ui/HowToPlayController.h"
#include "game/ui/PracticeController.h"
#include "game/ui/ColorMarks.h"
#include "game/ui/ColorMarksToggle.h"
#include "game/ui/StayOver.h"
#include "game/ui/CombatFeedback.h"
#include "game/ui/ControlsHint.h"
#include "game/flow/GameStateMainMenu.h"
#include "game/flow/GameStateTitle.h"
#include "game/flow/SheepDeathStage.h"
#include "game/ui/PlayScreens.h"
#include "game/flow/GameStateUITransition.h"
#include "game/ui/ArcadeCompleteController.h"
#include "game/flow/ChallengeOptionsController.h"
#include "game/frame/FadeController.h"
#include "game/flow/GameOverController.h"
#include "game/flow/MainMenuController.h"
#include "game/ui/MultiplierJuicer.h"
#include "game/flow/NameEntryController.h"
#include "game/ui/ScoreDestination.h"
#include "game/ui/NextRoundButtonController.h"
#include "game/ui/NextRoundController.h"
#include "game/ui/PauseController.h"
#include "game/ui/RestartButtonController.h"
#include "game/flow/StartButtonController.h"
#include "game/flow/SubmitNameButtonController.h"
#include "game/ui/UIButtonMessage.h"
#include "game/ui/VignetteController.h"
#include "game/flow/GameStateNextRound.h"
#include "game/flow/GameStatePlay.h"
#include "game/flow/GameStateSwitchBackgrounds.h"
#include "game/world/CameraController.h"
#include "game/world/CameraShake.h"
#include "game/world/MusicManager.h"
#include "game/frame/GameRoot.h"
#include "game/frame/PennerTween.h"
#include "game/ui/SoundController.h"
#include "game/spawning/EnemySpawner.h"
#include "game/frame/ParticleSelfDestruct.h"
#include "game/world/ParticleEmissionRandomizer.h"
#include "game/world/RandomScreenTransit.h"
#include "game/world/DisableCollidersForTween.h"
#include "game/world/LandingPoint.h"
#include "game/world/GradientEffect.h"
#include "game/ui/LinkButton.h"
#include "game/world/FlipSprite.h"
#include "game/world/OpacityInterpolation.h"
#include "game/ui/UIHideOnCreation.h"
#include "game/ui/ScalingEnforcer.h"
#include "game/world/BackgroundManager.h"
#include "game/items/InventoryButtonController.h"
#include "game/items/ItemEffectShield.h"
#include "game/items/ItemShield.h"
#include "game/items/ItemEffectGustOfWind.h"
#include "game/items/ItemEffectPocketwatch.h"
#include "game/items/ItemGustOfWind.h"
#include "game/items/ItemEffectEntanglingRoots.h"
#include "game/items/ItemEffectFairy.h"
#include "game/items/ItemEntanglingRoots.h"
#include "game/items/ItemEffectRainbowBeam.h"
#include "game/items/ItemRainbowBeam.h"
#include "game/items/ItemFairy.h"
#include "game/items/ItemLightning.h"
#include "game/items/ItemMagicWand.h"
#include "game/items/ItemPocketwatch.h"
#include "game/world/CreatureManager.h"
#include "game/world/BasicCreature.h"
#include "game/world/FlyingCreature.h"

namespace game {

void RegisterGameTypes() {
  eng::TypeRegistry::Register<GameRoot>("GameRoot");
  eng::TypeRegistry::Register<GameStateManager>("GameStateManager");
  eng::TypeRegistry::Register<Player>("Player");
  eng::TypeRegistry::Register<ColorMarks>("ColorMarks");
  eng::TypeRegistry::Register<ColorMarksToggle>("ColorMarksToggle");
  eng::TypeRegistry::Register<StayOver>("StayOver");
  eng::TypeRegistry::Register<ControlsHint>("ControlsHint");
  eng::TypeRegistry::Register<CombatFeedback>("CombatFeedback");
  eng::TypeRegistry::Register<Beam>("Beam");
  eng::TypeRegistry::Register<SheepButtonController>("SheepButtonController");
  eng::TypeRegistry::Register<ResetColorButtonController>("ResetColorButtonController");
  eng::TypeRegistry::Register<HUDController>("HUDController");
  eng::TypeRegistry::Register<PerfectMatchText>("PerfectMatchText");
  eng::TypeRegistry::Register<UIButtonDelegate>("UIButtonDelegate");
  eng::TypeRegistry::Register<UIDoubleImageButton>("UIDoubleImageButton");
  eng::TypeRegistry::Register<ColorSumController>("ColorSumController");
  eng::TypeRegistry::Register<SliderLabel>("SliderLabel");
  eng::TypeRegistry::Register<TintSlider>("TintSlider");
  eng::TypeRegistry::Register<LabelBackgroundController>("LabelBackgroundController");
  eng::TypeRegistry::Register<PennerTween>("PennerTween");
  eng::TypeRegistry::Register<SoundController>("SoundController");
  eng::TypeRegistry::Register<Health>("Health");
  eng::TypeRegistry::Register<EnemyData>("EnemyData");
  eng::TypeRegistry::Register<Enemy>("Enemy");
  eng::TypeRegistry::Register<Dummy>("Dummy");
  eng::TypeRegistry::Register<WolfSpriteAnimationEvent>("WolfSpriteAnimationEvent");
  eng::TypeRegistry::Register<ParticleSelfDestruct>("ParticleSelfDestruct");
  eng::TypeRegistry::Register<ParticleEmissionRandomizer>("ParticleEmissionRandomizer");
  eng::TypeRegistry::Register<RandomScreenTransit>("RandomScreenTransit");
  eng::TypeRegistry::Register<DisableCollidersForTween>("DisableCollidersForTween");
  eng::TypeRegistry::Register<BloodEffect>("BloodEffect");
  eng::TypeRegistry::Register<EnemySpawner>("EnemySpawner");
  eng::TypeRegistry::Register<AutoPlayer>("AutoPlayer");
  eng::TypeRegistry::Register<InventoryButtonController>("InventoryButtonController");
  eng::TypeRegistry::Register<ItemShield>("ItemShield");
  eng::TypeRegistry::Register<ItemEffectShield>("ItemEffectShield");
  eng::TypeRegistry::Register<ItemPocketwatch>("ItemPocketwatch");
  eng::TypeRegistry::Register<ItemEffectPocketwatch>("ItemEffectPocketwatch");
  eng::TypeRegistry::Register<ItemGustOfWind>("ItemGustOfWind");
  eng::TypeRegistry::Register<ItemEffectGustOfWind>("ItemEffectGustOfWind");
  eng::TypeRegistry::Register<ItemMagicWand>("ItemMagicWand");
  eng::TypeRegistry::Register<ItemLightning>("ItemLightning");
  eng::TypeRegistry::Register<ItemFairy>("ItemFairy");
  eng::TypeRegistry::Register<ItemEntanglingRoots>("ItemEntanglingRoots");
  eng::TypeRegistry::Register<ItemRainbowBeam>("ItemRainbowBeam");
  eng::TypeRegistry::Register<ItemEffectRainbowBeam>("ItemEffectRainbowBeam");
  eng::TypeRegistry::Register<ItemEffectEntanglingRoots>("ItemEffectEntanglingRoots");
  eng::TypeRegistry::Register<ItemEffectFairy>("ItemEffectFairy");

  eng::TypeRegistry::Register<UIButtonMessage>("UIButtonMessage");
  eng::TypeRegistry::Register<FadeController>("FadeController");
  eng::TypeRegistry::Register<VignetteController>("VignetteController");
  eng::TypeRegistry::Register<MultiplierJuicer>("MultiplierJuicer");
  eng::TypeRegistry::Register<PauseController>("PauseController");
  eng::TypeRegistry::Register<NextRoundController>("NextRoundController");
  eng::TypeRegistry::Register<NextRoundButtonController>("NextRoundButtonController");
  eng::TypeRegistry::Register<StartButtonController>("StartButtonController");
  eng::TypeRegistry::Register<MainMenuController>("MainMenuController");
  eng::TypeRegistry::Register<ChallengeOptionsController>("ChallengeOptionsController");
  eng::TypeRegistry::Register<NameEntryController>("NameEntryController");
  eng::TypeRegistry::Register<ScoreDestination>("ScoreDestination");
  eng::TypeRegistry::Register<SubmitNameButtonController>("SubmitNameButtonController");
  eng::TypeRegistry::Register<GameOverController>("GameOverController");
  eng::TypeRegistry::Register<ArcadeCompleteController>("ArcadeCompleteController");
  eng::TypeRegistry::Register<RestartButtonController>("RestartButtonController");
  eng::TypeRegistry::Register<CameraShake>("CameraShake");
  eng::TypeRegistry::Register<CameraController>("CameraController");
  eng::TypeRegistry::Register<MusicManager>("MusicManager");
  eng::TypeRegistry::Register<HowToPlayController>("HowToPlayController");
  eng::TypeRegistry::Register<HowToPlayCompleteButton>("HowToPlayCompleteButton");
  eng::TypeRegistry::Register<PracticeController>("PracticeController");
  eng::TypeRegistry::Register<BackgroundManager>("BackgroundManager");
  eng::TypeRegistry::Register<LandingPoint>("LandingPoint");
  eng::TypeRegistry::Register<ScalingEnforcer>("ScalingEnforcer");
  eng::TypeRegistry::Register<GradientEffect>("GradientEffect");
  eng::TypeRegistry::Register<LinkButton>("LinkButton");
  eng::TypeRegistry::Register<FlipSprite>("FlipSprite");
  eng::TypeRegistry::Register<OpacityInterpolation>("OpacityInterpolation");
  eng::TypeRegistry::Register<UIHideOnCreation>("UIHideOnCreation");
  eng::TypeRegistry::Register<CreatureManager>("CreatureManager");
  eng::TypeRegistry::Register<BasicCreature>("BasicCreature");
  eng::TypeRegistry::Register<FlyingCreature>("FlyingCreature");

  GameStateManager::RegisterStateClass<GameStatePlay>(eGameStateType::Play);
  GameStateManager::RegisterStateClass<GameStateChallenge>(eGameStateType::Challenge);
  GameStateManager::RegisterStateClass<GameStateEasy>(eGameStateType::Easy);
  GameStateManager::RegisterStateClass<GameStateInsanity>(eGameStateType::Insanity);
  GameStateManager::RegisterStateClass<GameStateNextRound>(eGameStateType::NextRound);
  GameStateManager::RegisterStateClass<GameStateSwitchBackgrounds>(eGameStateType::SwitchBackgrounds);
  GameStateManager::RegisterStateClass<GameStateTitle>(eGameStateType::Title);
  GameStateManager::RegisterStateClass<GameStateMainMenu>(eGameStateType::MainMenu);
  GameStateManager::RegisterStateClass<GameStateChallengeOptions>(eGameStateType::ChallengeOptions);
  GameStateManager::RegisterStateClass<GameStateGameOver>(eGameStateType::GameOver);
  GameStateManager::RegisterStateClass<GameStateArcadeComplete>(eGameStateType::ArcadeComplete);
  GameStateManager::RegisterStateClass<GameStateFade>(eGameStateType::Fade);
  GameStateManager::RegisterStateClass<GameStateUITransition>(eGameStateType::UITransition);
  GameStateManager::RegisterStateClass<GameStateHowToPlay>(eGameStateType::HowToPlay);
  GameStateManager::RegisterStateClass<GameStatePractice>(eGameStateType::Practice);
  InstallSheepDeathStage();
  InstallPlayScreens();
}

void OnSceneLoaded(eng::Scene& scene, const StartRequest& request) {
  if (request.autoplay || request.autoplayRounds) {
    eng::GameObject* bot = scene.CreateObject("AutoPlayer");
    AutoPlayer* player = bot->AddBehaviour<AutoPlayer>();
    if (request.autoplayRounds) player->roundsToPlay = *request.autoplayRounds;
  }
  if (request.mode == eGameStateType::None) return;
  if (request.mode == eGameStateType::HowToPlay || request.mode == eGameStateType::Practice) {
    // Not runs: they replace the front end as the menu's buttons do.
    GameStateManager::PopAll();
    GameStateManager::PushGameState(request.mode);
    return;
  }
  // The same road as the difficulty menu: clear the stack, then the mode under a NextRound
  // that shows nothing and leaves at once.
  GameRoot::LastGameTypePlayed() = request.mode;
  if (request.daily)
    DailyChallenge::Arm(request.dailyDay);
  else
    DailyChallenge::Disarm();
  GameStateManager::PopAll();
  auto* next = dynamic_cast<GameStateNextRound*>(GameStateManager::CreateGameState(eGameStateType::NextRound));
  if (next) next->showInfoFirst = false;
  GameStateManager::PushGameStateList({next, GameStateManager::CreateGameState(request.mode)});
}

}  // namespace game

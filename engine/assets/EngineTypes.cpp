/*
 * Fills the TypeRegistry with the engine's own behaviour classes, each under a text name equal to
 * its class name. Code that holds only a name or a base Behaviour pointer can then find the entry,
 * create an object of the right class and reach its field table, as Instantiate does when it
 * clones an object.
 */
#include "engine/assets/EngineTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/SoundSource.h"
#include "engine/render/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImageButton.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/SpringPosition.h"
#include "engine/render/CircleCollider2D.h"
#include "engine/render/ObjectAnimation.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UIFocusRing.h"

namespace eng {

// Registration happens when this is called, not at static initialisation, so call it before
// anything looks up or creates these types. A new engine behaviour needs its own line here:
// Instantiate logs an error and leaves out a behaviour whose type has no entry.
void RegisterEngineTypes() {
  // The string is the lookup key, separate from the C++ class name, so renaming a class does not
  // rename it for the scene files that mention it.
  TypeRegistry::Register<Camera>("Camera");
  TypeRegistry::Register<SoundSource>("SoundSource");
  TypeRegistry::Register<UIRoot>("UIRoot");
  TypeRegistry::Register<UICamera>("UICamera");
  TypeRegistry::Register<UIPanel>("UIPanel");
  TypeRegistry::Register<UISprite>("UISprite");
  TypeRegistry::Register<UIFocusRing>("UIFocusRing");
  TypeRegistry::Register<UITexture>("UITexture");
  TypeRegistry::Register<UILabel>("UILabel");
  TypeRegistry::Register<UICollider>("UICollider");
  TypeRegistry::Register<UIButton>("UIButton");
  TypeRegistry::Register<UIImageButton>("UIImageButton");
  TypeRegistry::Register<UISlider>("UISlider");
  TypeRegistry::Register<UIGrid>("UIGrid");
  TypeRegistry::Register<UIInput>("UIInput");
  TypeRegistry::Register<TweenPosition>("TweenPosition");
  TypeRegistry::Register<TweenScale>("TweenScale");
  TypeRegistry::Register<TweenRotation>("TweenRotation");
  TypeRegistry::Register<TweenAlpha>("TweenAlpha");
  TypeRegistry::Register<TweenColor>("TweenColor");
  TypeRegistry::Register<SpringPosition>("SpringPosition");
  TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
  TypeRegistry::Register<SpriteAnimation>("SpriteAnimation");
  TypeRegistry::Register<ObjectAnimation>("ObjectAnimation");
  TypeRegistry::Register<ParticleEmitter>("ParticleEmitter");
  TypeRegistry::Register<TrailRenderer>("TrailRenderer");
  TypeRegistry::Register<BoxCollider2D>("BoxCollider2D");
  TypeRegistry::Register<CircleCollider2D>("CircleCollider2D");
}

}  // namespace eng

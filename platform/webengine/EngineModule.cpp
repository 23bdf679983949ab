/*
 * Hands each caller a new engine surface, which the caller owns.
 */
#include "EngineModule.h"

#include "EngineSurface.h"

WebEngineSurface *EngineModule::createSurface(WebEngineClient *client, QWidget *parent)
{
    return new EngineSurface(client, parent);
}

# Draws its children as they are, then once more with an additive, cool emissive glow on the
# pixels they already cover. The application's "strength" switches the glow on from 0.05 up;
# below it the children get the plain pass alone.

[Interface]
section = highlight

[highlight]
attrs = strength
strength.type = float

[configuration]
implementation = plain
fileName = highlight.rules

[glowing]
passes = base, glow
useRenderPackage = true

[plain]
passes = base

[base]
attrs =

[glow]
pushAttrs = blendOn, addColours, depthEqual, noDepthWrite, glowMaterial
popAttrs = glowMaterial, noDepthWrite, depthEqual, addColours, blendOn

[blendOn]
type = zeBlendStateAttr
const = true
fields = _enable
_enable.value = true

[addColours]
type = zeBlendFunctionAttr
const = true
fields = _sourceFactor, _destinationFactor
_sourceFactor.value = ZE_ATTR_BLEND_SOURCE_ALPHA
_destinationFactor.value = ZE_ATTR_BLEND_ONE

[depthEqual]
type = zeDepthStateAttr
const = true
fields = _enable, _function
_enable.value = true
_function.value = ZE_ATTR_COMPARE_LESS_EQUAL

[noDepthWrite]
type = zeDepthWriteStateAttr
const = true
fields = _enable
_enable.value = false

[glowMaterial]
type = zeMaterialAttr
fields = _ambient, _diffuse, _specular, _emissive
_ambient.value = 0 0 0 1
_diffuse.value = 0 0 0 0.6
_specular.value = 0 0 0 1
_emissive.value = 0.25 0.45 1 1

#pragma once

// A screen, for the rules below to reach up to.
